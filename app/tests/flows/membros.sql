-- Members for the directory, the member sheet, the profile, the card and the complaints.
-- Searching "ana": Ana Souza (position 1), Luana * Castro (3), Rosana Dias (4), Juliana Reis
-- (5), <i>Tatiana</i> Moura (8); Silvana Reis is inactive. Sixty "Sócio Lote" members fill
-- more than one page of results.
UPDATE tb_associados SET BC_APELIDO = 'Aninha', BC_TELEFONE = '(11) 91234-5678',
    BC_EMAIL = 'ana@example.com', BD_NASCIM = '1990-12-31', BC_SEXO = 'F', BN_BARRAS = 12345
    WHERE BN_CODASS = 1001;
INSERT INTO tb_associados (BN_CODASS, BC_NOME, BC_APELIDO, BC_TELEFONE, BC_EMAIL, BD_NASCIM,
    BC_SENHA, BC_SEXO, BC_CATEGORIA) VALUES
    (1010, 'Juliana Reis', 'Ju', '(11) 3333-4444', 'ju@example.com', NULL, 'ju', 'F', '1'),
    (1011, 'Rosana Dias', 'Rosa', NULL, NULL, '1985-02-01', 'rosa', 'F', '1'),
    (1012, 'Luana * Castro', NULL, NULL, NULL, NULL, 'lua', 'F', '1'),
    (1013, 'Silvana Reis', NULL, NULL, NULL, NULL, 'sil', 'F', '4'),
    (1014, '<i>Tatiana</i> Moura', NULL, NULL, NULL, NULL, 'tati', NULL, '1');
INSERT INTO tb_associados (BN_CODASS, BC_NOME, BC_CATEGORIA)
    SELECT 2000 + seq, CONCAT('Sócio Lote ', seq), '1' FROM seq_1_to_60;
