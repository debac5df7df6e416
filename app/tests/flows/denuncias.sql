-- Bookings the complaints are checked against: Juliana Reis (1010) played tennis on 10/03/2024;
-- Rosana Dias (1011) is the fourth player of a beach booking on 20/03/2024, after the device's
-- date of the flows.
INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, BC_CLUBE, BC_BLOQUEADA, BN_CODMOD) VALUES
    (1, 'Quadra 1 Saibro', 'S', 'N', 1),
    (2, 'Quadra Areia', 'S', 'N', 2);
INSERT INTO tb_horarios (BN_CODHOR, BN_CODQUA, BN_HORARIO, BN_SEMANA, BN_TIPO) VALUES
    (10, 1, 1, 1, 1),
    (20, 2, 1, 4, 1);
INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BN_CODASS2, BC_HORARIO)
    VALUES (1, '2024-03-10', 10, 1010, 1004, '08:10:00');
INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, BN_CODHOR, BN_CODASS1, BN_CODASS2, BN_CODASS3,
    BN_CODASS4) VALUES (2, '2024-03-20', 20, 1004, 1003, 1001, 1011);
