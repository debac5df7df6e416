-- Central database of the club app: the clubs that use it. Loaded into the database `tavrion`
-- (the app always names it with that prefix); the file itself names no database.
CREATE TABLE IF NOT EXISTS tb_clubes (
    BC_NOME VARCHAR(50) NOT NULL,
    BC_BD VARCHAR(15) NOT NULL,
    BM_LOGO MEDIUMBLOB NULL,
    BC_VERSAO CHAR(5) NULL,
    PRIMARY KEY (BC_BD),
    KEY ix_clubes_nome (BC_NOME)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
