-- Two more clubs, inserted out of name order; Zebra has a logo and a database of its own.
-- club-database clube_zebra
INSERT INTO tavrion.tb_clubes (BC_NOME, BC_BD, BM_LOGO, BC_VERSAO) VALUES
    ('Zebra Esporte Clube', 'clube_zebra',
     FROM_BASE64('iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4VCUFRAwQCgAuFgYZDwmZ7wAAAABJRU5ErkJggg=='),
     '1.1.0'),
    ('Alfa Tênis Clube', 'clube_alfa', NULL, '1.1.0');
INSERT INTO clube_zebra.tb_associados (BN_CODASS, BC_NOME, BC_SENHA, BC_CATEGORIA)
    VALUES (77, 'Zélia Zebra', 'zebra', '1');
