-- A small club for the data module's tests. The day under test is Tuesday 2024-03-12
-- (DAYOFWEEK 3); court 1 carries one slot for each rule of the day schedule.
INSERT INTO tb_modalidades (BN_CODMOD, BC_DESCRICAO) VALUES
    (1, 'Tenis'), (2, 'Beach Tenis'), (3, 'Volei'), (4, 'FuteVolei'), (5, 'Paddle');

INSERT INTO tb_associados (BN_CODASS, BC_NOME, BC_APELIDO, BC_TELEFONE, BC_EMAIL, BD_NASCIM,
    BC_SENHA, BC_SEXO, BC_CATEGORIA, BM_COMUNICADO, BN_POSICAO, BC_CLASSE, BN_BARRAS, BD_ULTDES)
VALUES
    (1001, 'Ana Souza', 'Ana', '11 9999-0001', 'ana@example.com', '1990-05-01', 'segredo', 'F',
     '1', 'Assembleia sexta-feira', 1, 'A1', 123, '2024-02-01'),
    (1002, 'Bruno Lima', 'Bruno', '11 9999-0002', 'bruno@example.com', NULL, 'Xy12 ', 'M',
     '1', NULL, 2, 'A1', 124, NULL),
    (1003, 'Carla * Reis', 'Carla', NULL, 'carla@example.com', NULL, 'c', 'F', '1', NULL, NULL,
     NULL, 125, NULL),
    (1004, 'Davi Souza', NULL, NULL, NULL, NULL, 'd', 'M', '4', NULL, NULL, NULL, 126, NULL),
    (1005, 'Elisa Souza', NULL, NULL, 'elisa@example.com', NULL, 'e', 'F', '1', NULL, 3, NULL,
     127, NULL);

INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BC_CLUBE, BC_BLOQUEADA, BN_CODMOD) VALUES
    (1, 'Quadra 1', 'S', 'N', 1), (2, 'Quadra 2', 'S', 'S', 1), (3, 'Arena Beach', 'S', 'N', 2),
    (4, 'Quadra Interna', 'N', 'N', 1);

INSERT INTO tb_professores (BN_CODPRO, BC_NOME, BC_STATUS) VALUES
    (1, 'Prof Ativo', 'S'), (2, 'Prof Inativo', 'N'), (3, 'Prof Sem Status', NULL);

INSERT INTO tb_horapadrao (BN_CODMOD, BN_HORARIO, BC_HORARIO) VALUES
    (1, 1, '07:00 - 08:00'), (1, 2, '08:00 - 09:00'), (1, 3, '09:00 - 10:00'),
    (1, 4, '10:00 - 11:00'), (1, 5, '11:00 - 12:00'), (1, 6, '12:00 - 13:00'),
    (1, 7, '13:00 - 14:00'), (1, 8, '14:00 - 15:00'), (1, 9, '15:00 - 16:00'),
    (1, 10, '16:00 - 17:00'), (1, 11, '17:00 - 18:00'), (1, 12, '18:00 - 19:00'),
    (1, 13, '19:00 - 20:00'), (1, 14, '20:00 - 21:00'), (1, 15, '21:00 - 22:00');

-- Court 1 on Tuesdays: 101 free, 102-103 an open challenge, 104 inactive teacher, 105 teacher
-- without status, 106 active teacher, 107 closed that day, 108 type 4, 109 withdrawn challenge,
-- 110 booked. 111 is a Wednesday slot; 201 a Tuesday slot of the blocked court 2.
INSERT INTO tb_horarios (BN_CODHOR, BN_CODQUA, BN_HORARIO, BN_SEMANA, BN_TIPO, BN_CODPRO) VALUES
    (101, 1, 1, 3, 1, NULL), (102, 1, 2, 3, 1, NULL), (103, 1, 3, 3, 1, NULL),
    (104, 1, 4, 3, 2, 2), (105, 1, 5, 3, 2, 3), (106, 1, 6, 3, 2, 1),
    (107, 1, 7, 3, 1, NULL), (108, 1, 8, 3, 4, NULL), (109, 1, 9, 3, 1, NULL),
    (110, 1, 10, 3, 1, NULL), (111, 1, 1, 4, 1, NULL), (201, 2, 1, 3, 1, NULL),
    (301, 3, 1, 3, 1, NULL);

INSERT INTO tb_fechada (BN_CODHOR, BD_DATA) VALUES (107, '2024-03-12'), (101, '2024-03-19');

INSERT INTO tb_reservas (BN_CODRES, BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BN_CODASS2,
    BC_HORARIO) VALUES
    (1, 1, '2024-03-12', 110, 1001, 1002, '10:00:00'),
    (2, 1, '2024-03-05', 101, 1001, 1005, '09:30:00');
INSERT INTO tb_reservas (BN_CODRES, BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BC_HORARIOASS1,
    BN_CODASS2, BC_HORARIOASS2) VALUES
    (3, 3, '2024-03-12', 301, 1002, '08:00:00', 1005, '08:05:00');

INSERT INTO tb_avisos (BN_CODAVI, BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1) VALUES
    (1, 1, '2024-03-12', 110, 1005);

INSERT INTO tb_desafios (BN_CODDES, BD_DATA, BN_CODQUA, BN_CODHOR, BN_CODASS1, BN_CODASS2,
    BC_ENCERRADO, BC_DESISCODTEN1) VALUES
    (1, '2024-03-12', 1, 102, 1005, 1002, 'N', NULL),
    (2, '2024-03-12', 1, 103, 1005, 1002, 'S', NULL),
    (3, '2024-03-12', 1, 109, 1003, 1001, 'S', 'S'),
    (4, '2024-03-20', 1, 101, 1003, 1001, 'S', NULL),
    (5, '2024-03-20', 1, 102, 1003, 1001, 'S', NULL),
    (6, '2024-03-20', 1, 103, 1003, 1001, 'S', NULL),
    (7, '2024-03-20', 1, 104, 1003, 1001, 'S', NULL);
INSERT INTO tb_desafios (BN_CODDES, BD_DATA, BN_CODQUA, BN_CODHOR, BN_CODASS1, BN_CODASS2,
    BC_ENCERRADO, BC_1SETCODTEN1, BC_1SETCODTEN2, BC_2SETCODTEN1, BC_2SETCODTEN2) VALUES
    (8, '2024-02-01', 1, 101, 1001, 1002, 'S', '06', '03', '06', '04');

INSERT INTO tb_piramide (BN_POSICAO, BN_LINHA) VALUES
    (1, 1), (2, 2), (3, 2), (4, 3), (5, 3), (6, 3), (7, 4), (8, 4), (9, 4), (10, 4),
    (11, 5), (12, 5), (13, 5), (14, 5), (15, 5);

-- Against 1002: two complaints about the same day and reason count once, a second reason on
-- another day makes two; a cleared complaint does not count.
INSERT INTO tb_denuncias (BN_CODDEN, BN_CODASS, BN_CODASSDEN, BC_MOTIVO, BC_OBSERVACAO, BD_NODIA,
    BD_DATDEN, BC_LIBERA) VALUES
    (1, 1001, 1002, '1', 'atraso', '2024-03-01', '2024-03-02', 'N'),
    (2, 1005, 1002, '1', NULL, '2024-03-01', '2024-03-02', 'N'),
    (3, 1001, 1002, '2', NULL, '2024-03-05', '2024-03-06', 'N'),
    (4, 1001, 1002, '3', NULL, '2024-03-07', '2024-03-08', 'S');
