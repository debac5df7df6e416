-- One club's database, as the club's management system keeps it. Loads into any database name:
-- nothing here names a database. Column names, widths and code values are fixed by the existing
-- databases; the indexes are sized for a club of some 5,000 members and 500,000 bookings.

-- Members. BN_CODASS is the membership number, given by the club.
CREATE TABLE tb_associados (
    BN_CODASS INT NOT NULL,
    BC_NOME VARCHAR(50) NULL,
    BC_APELIDO VARCHAR(30) NULL,
    BC_TELEFONE VARCHAR(45) NULL,
    BC_EMAIL VARCHAR(50) NULL,
    BM_FOTO MEDIUMBLOB NULL,
    BD_NASCIM DATE NULL,
    BC_SENHA VARCHAR(10) NULL,
    BC_SEXO CHAR(1) NULL,
    BC_CATEGORIA CHAR(1) NULL,
    BM_COMUNICADO TEXT NULL,
    BN_POSICAO INT NULL,
    BC_CLASSE CHAR(2) NULL,
    BN_BARRAS INT NULL,
    BD_ULTDES DATE NULL,
    BC_ULTACESSO VARCHAR(20) NULL,
    PRIMARY KEY (BN_CODASS),
    KEY ix_associados_posicao (BN_POSICAO),
    KEY ix_associados_categoria_nome (BC_CATEGORIA, BC_NOME)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Sports: 1 Tenis, 2 Beach Tenis, 3 Volei, 4 FuteVolei, 5 Paddle.
CREATE TABLE tb_modalidades (
    BN_CODMOD INT NOT NULL,
    BC_DESCRICAO VARCHAR(45) NULL,
    PRIMARY KEY (BN_CODMOD)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE tb_quadras (
    BN_CODQUA INT NOT NULL AUTO_INCREMENT,
    BC_DESCRICAO VARCHAR(45) NULL,
    BC_CLUBE CHAR(1) NULL,
    BC_BLOQUEADA CHAR(1) NULL,
    BN_CODMOD INT NULL,
    PRIMARY KEY (BN_CODQUA),
    KEY ix_quadras_modalidade (BN_CODMOD)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Teachers; BC_STATUS "S" or null: active, anything else: the teacher's slots are not offered.
CREATE TABLE tb_professores (
    BN_CODPRO INT NOT NULL,
    BC_NOME VARCHAR(50) NULL,
    BC_STATUS CHAR(1) NULL,
    PRIMARY KEY (BN_CODPRO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Weekly timetable. The next slot of a court and weekday has the next code (a challenge holds
-- slots c and c+1).
CREATE TABLE tb_horarios (
    BN_CODHOR INT NOT NULL,
    BN_CODQUA INT NULL,
    BN_HORARIO INT NULL,
    BN_SEMANA INT NULL,
    BN_TIPO INT NULL,
    BN_CODPRO INT NULL,
    PRIMARY KEY (BN_CODHOR),
    KEY ix_horarios_quadra_semana (BN_CODQUA, BN_SEMANA, BN_HORARIO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Standard hour texts "HH:MM - HH:MM" per sport, in BN_HORARIO order.
CREATE TABLE tb_horapadrao (
    BN_CODMOD INT NOT NULL,
    BN_HORARIO INT NOT NULL,
    BC_HORARIO CHAR(13) NULL,
    PRIMARY KEY (BN_CODMOD, BN_HORARIO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Slots closed on a date.
CREATE TABLE tb_fechada (
    BN_CODHOR INT NULL,
    BD_DATA DATE NULL,
    KEY ix_fechada_horario_data (BN_CODHOR, BD_DATA),
    KEY ix_fechada_data (BD_DATA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Court bookings. Found by slot and day (schedules), by player and day (one booking a day, the
-- weekly limit, complaints) and by day (booking ranking).
CREATE TABLE tb_reservas (
    BN_CODRES INT NOT NULL AUTO_INCREMENT,
    BN_CODQUA INT NULL,
    BD_DATA DATE NULL,
    BN_CODHOR INT NULL,
    BN_CODASS1 INT NULL,
    BN_CODASS2 INT NULL,
    BN_CODASS3 INT NULL,
    BN_CODASS4 INT NULL,
    BC_HORARIO CHAR(8) NULL,
    BC_HORARIOASS1 CHAR(8) NULL,
    BC_HORARIOASS2 CHAR(8) NULL,
    BC_HORARIOASS3 CHAR(8) NULL,
    BC_HORARIOASS4 CHAR(8) NULL,
    PRIMARY KEY (BN_CODRES),
    KEY ix_reservas_data_quadra_horario (BD_DATA, BN_CODQUA, BN_CODHOR),
    -- A court's bookings from a day on, the players riding along: the booking ranking reads
    -- the window of each court of its sport from the index alone.
    KEY ix_reservas_quadra_data (BN_CODQUA, BD_DATA, BN_CODASS1, BN_CODASS2, BN_CODASS3,
        BN_CODASS4),
    KEY ix_reservas_ass1_data (BN_CODASS1, BD_DATA),
    KEY ix_reservas_ass2_data (BN_CODASS2, BD_DATA),
    KEY ix_reservas_ass3_data (BN_CODASS3, BD_DATA),
    KEY ix_reservas_ass4_data (BN_CODASS4, BD_DATA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Bookings counted ahead for the booking ranking: per sport, member and calendar month (BC_PERIODO
-- "M", BD_INICIO the month's first day) and per calendar year ("A", BD_INICIO the 1st of January).
-- The triggers below keep it equal to counting tb_reservas: a booking counts once for every
-- distinct member in its four places, under the sport its court has now. A total may fall to 0.
CREATE TABLE tb_marcacoes_periodo (
    BN_CODMOD INT NOT NULL,
    BC_PERIODO CHAR(1) NOT NULL,
    BD_INICIO DATE NOT NULL,
    BN_CODASS INT NOT NULL,
    BN_TOTAL INT NOT NULL,
    PRIMARY KEY (BN_CODMOD, BC_PERIODO, BD_INICIO, BN_CODASS)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- What follows are stored programs whose bodies hold semicolons: "//" ends each of them.
DELIMITER //

-- Adds p_sinal to the counts of member p_associado (when there is one) of sport p_modalidade in
-- the month and the year of p_mes and p_ano.
CREATE DEFINER = CURRENT_USER PROCEDURE pr_conta_associado(p_modalidade INT, p_mes DATE,
                                                           p_ano DATE, p_associado INT,
                                                           p_sinal INT)
    MODIFIES SQL DATA
    SQL SECURITY DEFINER
BEGIN
    IF p_associado IS NOT NULL THEN
        INSERT INTO tb_marcacoes_periodo (BN_CODMOD, BC_PERIODO, BD_INICIO, BN_CODASS, BN_TOTAL)
        VALUES (p_modalidade, 'M', p_mes, p_associado, p_sinal),
               (p_modalidade, 'A', p_ano, p_associado, p_sinal)
        ON DUPLICATE KEY UPDATE BN_TOTAL = BN_TOTAL + VALUES(BN_TOTAL);
    END IF;
END //

-- Adds p_sinal (1 or -1) to the counts of one booking: once for every distinct member of its
-- places, under its court's sport, in its month and its year. Two keyed writes per member and
-- no temporary table: this runs inside every booking's transaction.
CREATE DEFINER = CURRENT_USER PROCEDURE pr_conta_reserva(p_quadra INT, p_data DATE,
                                                         p_associado1 INT, p_associado2 INT,
                                                         p_associado3 INT, p_associado4 INT,
                                                         p_sinal INT)
    MODIFIES SQL DATA
    SQL SECURITY DEFINER
BEGIN
    DECLARE v_modalidade INT;
    DECLARE v_mes DATE;
    DECLARE v_ano DATE;
    IF p_data IS NOT NULL THEN
        SET v_modalidade = (SELECT BN_CODMOD FROM tb_quadras WHERE BN_CODQUA = p_quadra);
    END IF;
    IF v_modalidade IS NOT NULL THEN
        SET v_mes = p_data - INTERVAL DAYOFMONTH(p_data) - 1 DAY;
        SET v_ano = MAKEDATE(YEAR(p_data), 1);
        CALL pr_conta_associado(v_modalidade, v_mes, v_ano, p_associado1, p_sinal);
        IF NOT p_associado2 <=> p_associado1 THEN
            CALL pr_conta_associado(v_modalidade, v_mes, v_ano, p_associado2, p_sinal);
        END IF;
        IF NOT (p_associado3 <=> p_associado1 OR p_associado3 <=> p_associado2) THEN
            CALL pr_conta_associado(v_modalidade, v_mes, v_ano, p_associado3, p_sinal);
        END IF;
        IF NOT (p_associado4 <=> p_associado1 OR p_associado4 <=> p_associado2
                OR p_associado4 <=> p_associado3) THEN
            CALL pr_conta_associado(v_modalidade, v_mes, v_ano, p_associado4, p_sinal);
        END IF;
    END IF;
END //

CREATE DEFINER = CURRENT_USER TRIGGER tg_reservas_conta_inclusao AFTER INSERT ON tb_reservas
    FOR EACH ROW CALL pr_conta_reserva(NEW.BN_CODQUA, NEW.BD_DATA, NEW.BN_CODASS1,
                                       NEW.BN_CODASS2, NEW.BN_CODASS3, NEW.BN_CODASS4, 1) //
CREATE DEFINER = CURRENT_USER TRIGGER tg_reservas_conta_exclusao AFTER DELETE ON tb_reservas
    FOR EACH ROW CALL pr_conta_reserva(OLD.BN_CODQUA, OLD.BD_DATA, OLD.BN_CODASS1,
                                       OLD.BN_CODASS2, OLD.BN_CODASS3, OLD.BN_CODASS4, -1) //
-- A change of the court, the day or a player takes the booking out of its old counts and puts
-- it into the new ones; any other change (the hour texts) leaves them.
CREATE DEFINER = CURRENT_USER TRIGGER tg_reservas_conta_alteracao AFTER UPDATE ON tb_reservas
    FOR EACH ROW
BEGIN
    IF NOT ((OLD.BN_CODQUA, OLD.BD_DATA, OLD.BN_CODASS1, OLD.BN_CODASS2, OLD.BN_CODASS3,
             OLD.BN_CODASS4) <=> (NEW.BN_CODQUA, NEW.BD_DATA, NEW.BN_CODASS1, NEW.BN_CODASS2,
                                  NEW.BN_CODASS3, NEW.BN_CODASS4)) THEN
        CALL pr_conta_reserva(OLD.BN_CODQUA, OLD.BD_DATA, OLD.BN_CODASS1, OLD.BN_CODASS2,
                              OLD.BN_CODASS3, OLD.BN_CODASS4, -1);
        CALL pr_conta_reserva(NEW.BN_CODQUA, NEW.BD_DATA, NEW.BN_CODASS1, NEW.BN_CODASS2,
                              NEW.BN_CODASS3, NEW.BN_CODASS4, 1);
    END IF;
END //

-- A court that comes, goes, changes its code or its sport takes its bookings' counts along: the
-- counts of the bookings of court p_quadra_antes under sport p_modalidade_antes move to court
-- p_quadra_depois under p_modalidade_depois (a NULL sport: no counts there).
CREATE DEFINER = CURRENT_USER PROCEDURE pr_conta_quadra(p_quadra_antes INT,
                                                        p_modalidade_antes INT,
                                                        p_quadra_depois INT,
                                                        p_modalidade_depois INT)
    MODIFIES SQL DATA
    SQL SECURITY DEFINER
    INSERT INTO tb_marcacoes_periodo (BN_CODMOD, BC_PERIODO, BD_INICIO, BN_CODASS, BN_TOTAL)
    SELECT S.BN_CODMOD, P.PERIODO,
           IF(P.PERIODO = 'M', R.BD_DATA - INTERVAL DAYOFMONTH(R.BD_DATA) - 1 DAY,
              MAKEDATE(YEAR(R.BD_DATA), 1)) AS INICIO,
           CASE L.LUGAR WHEN 1 THEN R.BN_CODASS1
               WHEN 2 THEN IF(R.BN_CODASS2 <=> R.BN_CODASS1, NULL, R.BN_CODASS2)
               WHEN 3 THEN IF(R.BN_CODASS3 <=> R.BN_CODASS1 OR R.BN_CODASS3 <=> R.BN_CODASS2,
                              NULL, R.BN_CODASS3)
               ELSE IF(R.BN_CODASS4 <=> R.BN_CODASS1 OR R.BN_CODASS4 <=> R.BN_CODASS2
                       OR R.BN_CODASS4 <=> R.BN_CODASS3, NULL, R.BN_CODASS4) END AS ASSOCIADO,
           SUM(S.SINAL)
    FROM (SELECT p_quadra_antes AS BN_CODQUA, p_modalidade_antes AS BN_CODMOD, -1 AS SINAL
          UNION ALL SELECT p_quadra_depois, p_modalidade_depois, 1) S
    INNER JOIN tb_reservas R ON R.BN_CODQUA = S.BN_CODQUA
    INNER JOIN (SELECT 1 AS LUGAR UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) L
    INNER JOIN (SELECT 'M' AS PERIODO UNION ALL SELECT 'A') P
    WHERE S.BN_CODMOD IS NOT NULL AND R.BD_DATA IS NOT NULL
      AND NOT (p_quadra_antes <=> p_quadra_depois AND p_modalidade_antes <=> p_modalidade_depois)
    GROUP BY S.BN_CODMOD, P.PERIODO, INICIO, ASSOCIADO
    HAVING ASSOCIADO IS NOT NULL AND SUM(S.SINAL) <> 0
    ON DUPLICATE KEY UPDATE BN_TOTAL = BN_TOTAL + VALUES(BN_TOTAL) //

CREATE DEFINER = CURRENT_USER TRIGGER tg_quadras_conta_inclusao AFTER INSERT ON tb_quadras
    FOR EACH ROW CALL pr_conta_quadra(NULL, NULL, NEW.BN_CODQUA, NEW.BN_CODMOD) //
CREATE DEFINER = CURRENT_USER TRIGGER tg_quadras_conta_exclusao AFTER DELETE ON tb_quadras
    FOR EACH ROW CALL pr_conta_quadra(OLD.BN_CODQUA, OLD.BN_CODMOD, NULL, NULL) //
CREATE DEFINER = CURRENT_USER TRIGGER tg_quadras_conta_alteracao AFTER UPDATE ON tb_quadras
    FOR EACH ROW CALL pr_conta_quadra(OLD.BN_CODQUA, OLD.BN_CODMOD, NEW.BN_CODQUA,
                                      NEW.BN_CODMOD) //

DELIMITER ;

-- Alerts on a taken slot, served in BN_CODAVI order.
CREATE TABLE tb_avisos (
    BN_CODAVI INT UNSIGNED NOT NULL AUTO_INCREMENT,
    BN_CODQUA INT NULL,
    BD_DATA DATE NULL,
    BN_CODHOR INT NULL,
    BN_CODASS1 INT NULL,
    BN_CODASS2 INT NULL,
    BN_CODASS3 INT NULL,
    BN_CODASS4 INT NULL,
    PRIMARY KEY (BN_CODAVI),
    KEY ix_avisos_horario (BD_DATA, BN_CODQUA, BN_CODHOR),
    KEY ix_avisos_associado (BN_CODASS1, BD_DATA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Ladder challenges: two rows d and d+1 per challenge, the second for the following slot.
CREATE TABLE tb_desafios (
    BN_CODDES INT NOT NULL AUTO_INCREMENT,
    BD_DATA DATE NULL,
    BN_CODQUA INT NULL,
    BN_CODHOR INT NULL,
    BN_CODASS1 INT NULL,
    BN_CODASS2 INT NULL,
    BC_ENCERRADO CHAR(1) NULL,
    BC_1SETCODTEN1 CHAR(2) NULL,
    BC_2SETCODTEN1 CHAR(2) NULL,
    BC_3SETCODTEN1 CHAR(2) NULL,
    BC_1SETCODTEN2 CHAR(2) NULL,
    BC_2SETCODTEN2 CHAR(2) NULL,
    BC_3SETCODTEN2 CHAR(2) NULL,
    BC_STATUSCODTEN1 CHAR(1) NULL,
    BC_STATUSCODTEN2 CHAR(1) NULL,
    BC_DESISCODTEN1 CHAR(1) NULL,
    BC_DESISCODTEN2 CHAR(1) NULL,
    PRIMARY KEY (BN_CODDES),
    KEY ix_desafios_data_quadra_horario (BD_DATA, BN_CODQUA, BN_CODHOR),
    KEY ix_desafios_ass1_data (BN_CODASS1, BD_DATA),
    KEY ix_desafios_ass2_data (BN_CODASS2, BD_DATA),
    KEY ix_desafios_encerrado_data (BC_ENCERRADO, BD_DATA)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Shape of the ladder pyramid: the row of each position.
CREATE TABLE tb_piramide (
    BN_POSICAO INT NOT NULL,
    BN_LINHA INT NULL,
    PRIMARY KEY (BN_POSICAO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Complaints between members; BC_MOTIVO "1", "2" or "3"; BC_LIBERA "N" until the club clears it.
CREATE TABLE tb_denuncias (
    BN_CODDEN INT UNSIGNED NOT NULL AUTO_INCREMENT,
    BN_CODASS INT NULL,
    BN_CODASSDEN INT NULL,
    BC_MOTIVO VARCHAR(10) NULL,
    BC_OBSERVACAO TEXT NULL,
    BD_NODIA DATE NULL,
    BD_DATDEN DATE NULL,
    BC_LIBERA CHAR(1) NULL,
    PRIMARY KEY (BN_CODDEN),
    KEY ix_denuncias_denunciado (BN_CODASSDEN, BC_LIBERA),
    KEY ix_denuncias_autor (BN_CODASS, BN_CODASSDEN)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Club parameters. Row BN_CODEMP = 1 is the schedule lock: every writer of the booking agenda
-- selects it FOR UPDATE first.
CREATE TABLE tb_parametros (
    BN_CODEMP INT NOT NULL,
    PRIMARY KEY (BN_CODEMP)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT INTO tb_parametros (BN_CODEMP) VALUES (1);

-- The password check of the members' app. The app's login may not read BC_SENHA (db/grants.sql),
-- so it asks this function, which runs with the rights of whoever loaded this schema and answers
-- only whether the password is the member's: compared byte for byte, since the column's
-- collation would let another letter case or trailing blanks pass.
CREATE DEFINER = CURRENT_USER FUNCTION fn_confere_senha(p_codigo INT, p_senha VARCHAR(255))
    RETURNS TINYINT(1)
    READS SQL DATA
    SQL SECURITY DEFINER
    RETURN EXISTS (SELECT 1 FROM tb_associados
                   WHERE BN_CODASS = p_codigo
                     AND CAST(BC_SENHA AS BINARY) = CAST(p_senha AS BINARY));

-- What decides a booking, kept as numbers that only grow, one for each member and each slot.
-- Every write of a booking, a challenge or a complaint adds one to the number of each member it
-- names and of the slot it holds; a court that comes, goes or changes adds one to number 0, which
-- every booking reads too (a court's sport decides which bookings count). A member's key is his
-- code; a slot's key is minus (the TO_DAYS of its day times 2^32 plus its timetable code), the
-- court left out since the timetable code names it. Keys that met would only share a number, which
-- is never wrong: the booking code reads the sum for its members and its slot with its checks
-- before the schedule lock and again as it takes the lock, and only an equal sum, meaning that
-- nothing it read was written meanwhile, spares it reading everything again. A key without a row
-- has not been written since the table was made: its number is 0.
CREATE TABLE tb_versoes (
    BN_CHAVE BIGINT NOT NULL,
    BN_VERSAO BIGINT UNSIGNED NOT NULL,
    PRIMARY KEY (BN_CHAVE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

DELIMITER //

CREATE DEFINER = CURRENT_USER PROCEDURE pr_versao(p_chave BIGINT)
    MODIFIES SQL DATA
    SQL SECURITY DEFINER
BEGIN
    IF p_chave IS NOT NULL THEN
        INSERT INTO tb_versoes (BN_CHAVE, BN_VERSAO) VALUES (p_chave, 1)
        ON DUPLICATE KEY UPDATE BN_VERSAO = BN_VERSAO + 1;
    END IF;
END //

-- A row of tb_reservas or tb_desafios: its slot and its players, in one statement since this runs
-- inside every booking's transaction. An empty place names the slot once more, and a row without
-- a day or a slot names number 0: a key named twice counts twice, which changes nothing, since
-- only an equal sum means something.
CREATE DEFINER = CURRENT_USER PROCEDURE pr_versao_reserva(p_data DATE, p_horario INT,
                                                          p_associado1 INT, p_associado2 INT,
                                                          p_associado3 INT, p_associado4 INT)
    MODIFIES SQL DATA
    SQL SECURITY DEFINER
BEGIN
    DECLARE v_horario BIGINT DEFAULT COALESCE(-(TO_DAYS(p_data) * 4294967296 + p_horario), 0);
    INSERT INTO tb_versoes (BN_CHAVE, BN_VERSAO)
    VALUES (v_horario, 1), (COALESCE(p_associado1, v_horario), 1),
           (COALESCE(p_associado2, v_horario), 1), (COALESCE(p_associado3, v_horario), 1),
           (COALESCE(p_associado4, v_horario), 1)
    ON DUPLICATE KEY UPDATE BN_VERSAO = BN_VERSAO + 1;
END //

CREATE DEFINER = CURRENT_USER TRIGGER tg_reservas_versao_inclusao AFTER INSERT ON tb_reservas
    FOR EACH ROW CALL pr_versao_reserva(NEW.BD_DATA, NEW.BN_CODHOR, NEW.BN_CODASS1,
                                        NEW.BN_CODASS2, NEW.BN_CODASS3, NEW.BN_CODASS4) //
CREATE DEFINER = CURRENT_USER TRIGGER tg_reservas_versao_exclusao AFTER DELETE ON tb_reservas
    FOR EACH ROW CALL pr_versao_reserva(OLD.BD_DATA, OLD.BN_CODHOR, OLD.BN_CODASS1,
                                        OLD.BN_CODASS2, OLD.BN_CODASS3, OLD.BN_CODASS4) //
CREATE DEFINER = CURRENT_USER TRIGGER tg_reservas_versao_alteracao AFTER UPDATE ON tb_reservas
    FOR EACH ROW
BEGIN
    CALL pr_versao_reserva(OLD.BD_DATA, OLD.BN_CODHOR, OLD.BN_CODASS1, OLD.BN_CODASS2,
                           OLD.BN_CODASS3, OLD.BN_CODASS4);
    CALL pr_versao_reserva(NEW.BD_DATA, NEW.BN_CODHOR, NEW.BN_CODASS1, NEW.BN_CODASS2,
                           NEW.BN_CODASS3, NEW.BN_CODASS4);
END //

CREATE DEFINER = CURRENT_USER TRIGGER tg_desafios_versao_inclusao AFTER INSERT ON tb_desafios
    FOR EACH ROW CALL pr_versao_reserva(NEW.BD_DATA, NEW.BN_CODHOR, NEW.BN_CODASS1,
                                        NEW.BN_CODASS2, NULL, NULL) //
CREATE DEFINER = CURRENT_USER TRIGGER tg_desafios_versao_exclusao AFTER DELETE ON tb_desafios
    FOR EACH ROW CALL pr_versao_reserva(OLD.BD_DATA, OLD.BN_CODHOR, OLD.BN_CODASS1,
                                        OLD.BN_CODASS2, NULL, NULL) //
CREATE DEFINER = CURRENT_USER TRIGGER tg_desafios_versao_alteracao AFTER UPDATE ON tb_desafios
    FOR EACH ROW
BEGIN
    CALL pr_versao_reserva(OLD.BD_DATA, OLD.BN_CODHOR, OLD.BN_CODASS1, OLD.BN_CODASS2, NULL,
                           NULL);
    CALL pr_versao_reserva(NEW.BD_DATA, NEW.BN_CODHOR, NEW.BN_CODASS1, NEW.BN_CODASS2, NULL,
                           NULL);
END //

CREATE DEFINER = CURRENT_USER TRIGGER tg_denuncias_versao_inclusao AFTER INSERT ON tb_denuncias
    FOR EACH ROW CALL pr_versao(NEW.BN_CODASSDEN) //
CREATE DEFINER = CURRENT_USER TRIGGER tg_denuncias_versao_exclusao AFTER DELETE ON tb_denuncias
    FOR EACH ROW CALL pr_versao(OLD.BN_CODASSDEN) //
CREATE DEFINER = CURRENT_USER TRIGGER tg_denuncias_versao_alteracao AFTER UPDATE ON tb_denuncias
    FOR EACH ROW
BEGIN
    CALL pr_versao(OLD.BN_CODASSDEN);
    CALL pr_versao(NEW.BN_CODASSDEN);
END //

CREATE DEFINER = CURRENT_USER TRIGGER tg_quadras_versao_inclusao AFTER INSERT ON tb_quadras
    FOR EACH ROW CALL pr_versao(0) //
CREATE DEFINER = CURRENT_USER TRIGGER tg_quadras_versao_exclusao AFTER DELETE ON tb_quadras
    FOR EACH ROW CALL pr_versao(0) //
CREATE DEFINER = CURRENT_USER TRIGGER tg_quadras_versao_alteracao AFTER UPDATE ON tb_quadras
    FOR EACH ROW CALL pr_versao(0) //

DELIMITER ;
