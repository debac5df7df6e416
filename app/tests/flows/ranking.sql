-- Bookings around 12/03/2024 for the booking ranking. Tennis (court 1): Juliana Reis 1010
-- books four times in the window (59 days back, last week, next week, and once as both players
-- of one booking); a booking 60 days back does not count. Beach (court 2): one four-player
-- booking. Rosana Dias 1011 and Ana Souza 1001 tie on tennis; Silvana Reis is inactive.
INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BC_CLUBE, BC_BLOQUEADA, BN_CODMOD) VALUES
    (1, 'Quadra 1 Saibro', 'S', 'N', 1),
    (2, 'Quadra Areia', 'S', 'N', 2);
INSERT INTO tb_horarios (BN_CODHOR, BN_CODQUA, BN_HORARIO, BN_SEMANA, BN_TIPO) VALUES
    (10, 1, 1, 1, 1),
    (20, 2, 1, 1, 1);
INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BN_CODASS2) VALUES
    (1, '2024-01-12', 10, 1010, 1013),
    (1, '2024-01-13', 10, 1010, 1011),
    (1, '2024-03-05', 10, 1001, 1010),
    (1, '2024-03-19', 10, 1010, 1013),
    (1, '2024-03-11', 10, 1010, 1010),
    (1, '2024-03-01', 10, 1001, 1011);
INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BN_CODASS2, BN_CODASS3,
    BN_CODASS4) VALUES (2, '2024-03-10', 20, 1004, 1003, 1001, 1011);
