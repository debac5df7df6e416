-- One court per sport but volei; on Tuesdays (DAYOFWEEK 3) the beach court offers its
-- standard hour 1 and hour 3 (beach tennis has only two standard hours).
INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BC_CLUBE, BC_BLOQUEADA, BN_CODMOD) VALUES
    (1, 'Quadra 1 Saibro', 'S', 'N', 1),
    (2, 'Quadra Areia', 'S', 'N', 2),
    (3, 'Quadra Futevolei', 'S', 'N', 4),
    (4, 'Quadra Paddle', 'S', 'N', 5);
INSERT INTO tb_horarios (BN_CODHOR, BN_CODQUA, BN_HORARIO, BN_SEMANA, BN_TIPO, BN_CODPRO) VALUES
    (10, 1, 1, 3, 2, NULL),
    (11, 1, 2, 3, 2, NULL),
    (20, 2, 1, 3, 2, NULL),
    (21, 2, 3, 3, 2, NULL);
