#!/usr/bin/env python3
"""Demo clubs for the club app: writes the SQL rows of the two demo club databases.

    generate.py photos DIR            writes one line per picture to draw: FILE COLOUR INITIALS
    generate.py sql DIR CLUB          writes the rows of club CLUB (aurora or serra) to stdout,
                                      with the pictures of DIR as PNG blobs

Dates are relative to today, so the schedules always have something to show; VORELIA_DEMO_TODAY
(YYYY-MM-DD) stands for today when set, so that pictures of the screens come out the same. The names are
drawn from lists of common Brazilian names with a fixed seed: every load gives the same club.
"""
import datetime
import os
import random
import sys
import unicodedata

FIRST_F = ["Ana", "Beatriz", "Camila", "Daniela", "Fernanda", "Gabriela", "Helena", "Isabela",
           "Juliana", "Larissa", "Mariana", "Natália", "Patrícia", "Renata", "Sofia", "Tatiane",
           "Valéria", "Yasmin", "Luíza", "Carolina"]
FIRST_M = ["André", "Bruno", "Carlos", "Diego", "Eduardo", "Felipe", "Gustavo", "Henrique",
           "Igor", "João", "Lucas", "Marcelo", "Nícolas", "Otávio", "Paulo", "Rafael", "Sérgio",
           "Thiago", "Vinícius", "Rodrigo"]
LAST = ["Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira",
        "Lima", "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho", "Almeida", "Lopes", "Soares",
        "Fernandes", "Vieira", "Barbosa", "Rocha", "Dias", "Nascimento", "Andrade", "Moreira",
        "Nunes", "Marques", "Machado", "Mendes", "Freitas", "Cardoso", "Ramos", "Gonçalves",
        "Teixeira", "Araújo", "Pinto", "Correia", "Cavalcanti", "Monteiro", "Moura"]
COLOURS = ["#2E7D32", "#1565C0", "#AD1457", "#6A1B9A", "#EF6C00", "#00838F", "#4E342E",
           "#283593", "#C62828", "#558B2F", "#00695C", "#5D4037"]

CLUBS = {
    "aurora": {"name": "Clube Aurora", "db": "clube_aurora", "seed": 11, "members": 60},
    "serra": {"name": "Clube Serra Azul", "db": "clube_serra", "seed": 23, "members": 45},
}
SPORTS = [(1, "Tenis"), (2, "Beach Tenis"), (3, "Volei"), (4, "FuteVolei"), (5, "Paddle")]
# Courts: code, description, offered (BC_CLUBE), blocked (BC_BLOQUEADA), sport.
COURTS = [
    (1, "Quadra 1 - Saibro", "S", "N", 1),
    (2, "Quadra 2 - Saibro", "S", "N", 1),
    (3, "Quadra 3 - Rápida", "S", "S", 1),  # blocked for repairs
    (4, "Quadra Coberta", "N", "N", 1),  # the school's, not offered in the app
    (5, "Arena Beach 1", "S", "N", 2),
    (6, "Arena Beach 2", "S", "N", 2),
    (7, "Quadra de Vôlei", "S", "N", 3),
    (8, "Arena FuteVôlei", "S", "N", 4),
    (9, "Paddle 1", "S", "N", 5),
]
TEACHERS = [(1, "Marcos Prado", "S"), (2, "Helena Duarte", None), (3, "Rogério Alves", "N")]
PASSWORD = "1234"


def plain(text):
    return unicodedata.normalize("NFKD", text).encode("ascii", "ignore").decode().lower()


def q(value):
    if value is None:
        return "NULL"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, bytes):
        return "0x" + value.hex() if value else "''"
    if isinstance(value, datetime.date):
        return "'" + value.isoformat() + "'"
    return "'" + str(value).replace("\\", "\\\\").replace("'", "''") + "'"


def insert(table, columns, rows):
    if not rows:
        return ""
    out = [f"INSERT INTO {table} ({', '.join(columns)}) VALUES"]
    out.append(",\n".join("    (" + ", ".join(q(v) for v in row) + ")" for row in rows) + ";")
    return "\n".join(out) + "\n"


def members(club):
    rnd = random.Random(club["seed"])
    result = []
    used = set()
    for i in range(club["members"]):
        code = 1001 + i
        female = rnd.random() < 0.5
        while True:
            first = rnd.choice(FIRST_F if female else FIRST_M)
            name = f"{first} {rnd.choice(LAST)} {rnd.choice(LAST)}"
            if name not in used:
                used.add(name)
                break
        result.append({"code": code, "name": name, "first": first, "female": female,
                       "colour": COLOURS[i % len(COLOURS)],
                       "initials": first[0] + name.split()[1][0],
                       "photo": i % 7 != 6})  # every seventh member has no photo
    return result


def slot_code(court, weekday, hour):
    # The next hour of a court and weekday is the next code, as a challenge needs.
    return court * 1000 + weekday * 100 + hour


def weekday_of(day):
    # The server's DAYOFWEEK: 1 Sunday ... 7 Saturday.
    return day.isoweekday() % 7 + 1


def hour_texts():
    return [f"{7 + h:02d}:00 - {8 + h:02d}:00" for h in range(15)]


def photos(directory):
    lines = []
    for key, club in CLUBS.items():
        for m in members(club):
            if m["photo"]:
                lines.append(f"{directory}/{key}-{m['code']}.png {m['colour']} {m['initials']}")
        lines.append(f"{directory}/{key}-logo.png #0D47A1 {club['name'].split()[1][:2].upper()}")
    print("\n".join(lines))


def demo_today():
    fixed = os.environ.get("VORELIA_DEMO_TODAY")
    return datetime.date.fromisoformat(fixed) if fixed else datetime.date.today()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def sql(directory, key):
    club = CLUBS[key]
    rnd = random.Random(club["seed"] * 7)
    today = demo_today()
    people = members(club)
    out = [f"-- Demo club {club['name']} ({club['db']}), generated for {today.isoformat()}."]

    out.append(insert("tb_modalidades", ["BN_CODMOD", "BC_DESCRICAO"], SPORTS))
    hours = hour_texts()
    out.append(insert("tb_horapadrao", ["BN_CODMOD", "BN_HORARIO", "BC_HORARIO"],
                      [(s, h + 1, hours[h]) for s, _ in SPORTS for h in range(15)]))
    out.append(insert("tb_quadras", ["BN_CODQUA", "BC_DESCRICAO", "BC_CLUBE", "BC_BLOQUEADA",
                                     "BN_CODMOD"], COURTS))
    out.append(insert("tb_professores", ["BN_CODPRO", "BC_NOME", "BC_STATUS"], TEACHERS))

    # Timetable: every court, every weekday, the 15 standard hours. Tennis mornings on weekdays
    # are lessons (type 2) of a teacher; Sunday 07:00 is court maintenance (type 4).
    slots = []
    for court, _, _, _, sport in COURTS:
        for weekday in range(1, 8):
            for hour in range(1, 16):
                kind, teacher = 1, None
                if sport == 1 and 2 <= weekday <= 6 and hour <= 2:
                    kind = 2
                    teacher = {2: 3, 3: 1, 4: 3, 5: 1, 6: 2}[weekday]
                if weekday == 1 and hour == 1:
                    kind = 4
                slots.append((slot_code(court, weekday, hour), court, hour, weekday, kind,
                              teacher))
    out.append(insert("tb_horarios", ["BN_CODHOR", "BN_CODQUA", "BN_HORARIO", "BN_SEMANA",
                                      "BN_TIPO", "BN_CODPRO"], slots))

    # Members. 1001-1015 are the ladder; 1002 has an announcement; the second-to-last has a '*'
    # in the name (left out of complaint searches); the last one is inactive.
    rows = []
    last = people[-1]["code"]
    for i, m in enumerate(people):
        code = m["code"]
        name = m["name"]
        if code == last - 1:
            name = name.split()[0] + " * " + name.split()[-1]
        photo = read(f"{directory}/{key}-{code}.png") if m["photo"] else None
        birth = datetime.date(1960 + rnd.randrange(45), 1 + rnd.randrange(12),
                              1 + rnd.randrange(28))
        rows.append((code, name, m["first"], f"(11) 9{rnd.randrange(1000, 9999)}-"
                     f"{rnd.randrange(1000, 9999)}",
                     f"{plain(m['first'])}.{code}@example.com",
                     photo, birth if i % 5 else None, PASSWORD, "F" if m["female"] else "M",
                     "4" if code == last else "1",
                     "Assembleia geral sábado às 10h no salão social. Contamos com sua presença!"
                     if code == 1002 else None,
                     i + 1 if i < 15 else None, "A" + str(1 + i % 3), 100000 + code,
                     today - datetime.timedelta(days=5 + 3 * i) if i < 15 else None))
    out.append(insert("tb_associados", ["BN_CODASS", "BC_NOME", "BC_APELIDO", "BC_TELEFONE",
                                        "BC_EMAIL", "BM_FOTO", "BD_NASCIM", "BC_SENHA",
                                        "BC_SEXO", "BC_CATEGORIA", "BM_COMUNICADO",
                                        "BN_POSICAO", "BC_CLASSE", "BN_BARRAS", "BD_ULTDES"],
                      rows))

    # The pyramid: 15 positions in 5 rows (1, 2, 3, 4, 5).
    pyramid = []
    position = 1
    for line in range(1, 6):
        for _ in range(line):
            pyramid.append((position, line))
            position += 1
    out.append(insert("tb_piramide", ["BN_POSICAO", "BN_LINHA"], pyramid))

    active = [m["code"] for m in people if m["code"] != last]
    # Bookings from 30 days ago to 6 days ahead; tennis as owner and opponent, group sports with
    # up to four players and their join times.
    bookings = []
    challenge_slots = set()
    code_res = 1
    for offset in range(-30, 7):
        day = today + datetime.timedelta(days=offset)
        wd = weekday_of(day)
        for court, _, offered, blocked, sport in COURTS:
            if offered != "S" or blocked != "N":
                continue
            for hour in range(3, 16):
                if rnd.random() > (0.45 if offset < 0 else 0.3):
                    continue
                code = slot_code(court, wd, hour)
                # The first demo login keeps today and the next days free for booking.
                pool = active if offset < 0 else [c for c in active if c != 1001]
                if sport == 1:
                    a, b = rnd.sample(pool, 2)
                    bookings.append((code_res, court, day, code, a, b, None, None,
                                     f"{rnd.randrange(7, 21):02d}:{rnd.randrange(60):02d}:00",
                                     None, None, None, None))
                else:
                    players = rnd.sample(pool, rnd.randrange(1, 5))
                    players += [None] * (4 - len(players))
                    times = [f"{rnd.randrange(7, 21):02d}:{rnd.randrange(60):02d}:00"
                             if p else None for p in players]
                    bookings.append((code_res, court, day, code, *players, None, *times))
                code_res += 1
    out.append(insert("tb_reservas", ["BN_CODRES", "BN_CODQUA", "BD_DATA", "BN_CODHOR",
                                      "BN_CODASS1", "BN_CODASS2", "BN_CODASS3", "BN_CODASS4",
                                      "BC_HORARIO", "BC_HORARIOASS1", "BC_HORARIOASS2",
                                      "BC_HORARIOASS3", "BC_HORARIOASS4"], bookings))
    taken = {(b[1], b[2], b[3]) for b in bookings}

    # Challenges: closed ones with results in the past, one open in two days, one withdrawn.
    challenges = []
    code_des = 1

    def challenge(day, court, hour, challenger, challenged, closed, result=None,
                  withdrawn=None):
        nonlocal code_des
        wd = weekday_of(day)
        first = slot_code(court, wd, hour)
        for k, slot in enumerate((first, first + 1)):
            sets = result if (result and k == 0) else (None,) * 6
            challenges.append((code_des, day, court, slot, challenger, challenged,
                               "S" if (closed or k == 1) else "N", *sets,
                               None, None, withdrawn if withdrawn else None, None))
            challenge_slots.add((court, day, slot))
            code_des += 1

    challenge(today - datetime.timedelta(days=20), 1, 13, 1004, 1002, True,
              ("06", "04", "", "03", "06", ""))
    challenge(today - datetime.timedelta(days=12), 2, 12, 1007, 1005, True,
              ("06", "06", "", "02", "03", ""))
    challenge(today - datetime.timedelta(days=6), 1, 14, 1010, 1006, True,
              ("04", "06", "10", "06", "03", "08"))
    challenge(today + datetime.timedelta(days=1), 1, 10, 1009, 1008, False, withdrawn="S")
    challenge(today + datetime.timedelta(days=2), 2, 11, 1003, 1001, False)
    out.append(insert("tb_desafios", ["BN_CODDES", "BD_DATA", "BN_CODQUA", "BN_CODHOR",
                                      "BN_CODASS1", "BN_CODASS2", "BC_ENCERRADO",
                                      "BC_1SETCODTEN1", "BC_2SETCODTEN1", "BC_3SETCODTEN1",
                                      "BC_1SETCODTEN2", "BC_2SETCODTEN2", "BC_3SETCODTEN2",
                                      "BC_STATUSCODTEN1", "BC_STATUSCODTEN2", "BC_DESISCODTEN1",
                                      "BC_DESISCODTEN2"], challenges))
    # Bookings that would sit on a challenge slot are dropped: the challenge holds the court.
    out.append("DELETE R FROM tb_reservas R JOIN tb_desafios D ON D.BN_CODQUA = R.BN_CODQUA "
               "AND D.BN_CODHOR = R.BN_CODHOR AND D.BD_DATA = R.BD_DATA "
               "WHERE D.BC_DESISCODTEN1 IS NULL;\n")

    # Closures: tomorrow's 17:00-18:00 on court 1 and every court 2 evening slot in three days.
    closures = [(slot_code(1, weekday_of(today + datetime.timedelta(days=1)), 11),
                 today + datetime.timedelta(days=1))]
    d3 = today + datetime.timedelta(days=3)
    closures += [(slot_code(2, weekday_of(d3), h), d3) for h in range(12, 16)]
    out.append(insert("tb_fechada", ["BN_CODHOR", "BD_DATA"], closures))

    # Alerts on two taken tennis slots of tomorrow.
    tomorrow = today + datetime.timedelta(days=1)
    alerts = [(court, day, slot, 1001 + n)
              for n, (court, day, slot) in enumerate(sorted(t for t in taken
                                                            if t[1] == tomorrow and t[0] <= 2))
              ][:2]
    out.append(insert("tb_avisos", ["BN_CODQUA", "BD_DATA", "BN_CODHOR", "BN_CODASS1"], alerts))

    # Complaints: 1020 has two open ones (booking blocked), 1011 one open, one cleared.
    y = today - datetime.timedelta(days=3)
    w = today - datetime.timedelta(days=9)
    complaints = [
        (1005, 1020, "2", "Não compareceu ao jogo marcado.", y, y + datetime.timedelta(days=1),
         "N"),
        (1006, 1020, "2", "Também esperei e não veio.", y, y + datetime.timedelta(days=1), "N"),
        (1007, 1020, "3", "Tênis de corrida na quadra de saibro.", w, w, "N"),
        (1001, 1011, "1", "Deixou a quadra sem varrer.", w, w, "N"),
        (1012, 1014, "2", "", w, w, "S"),
    ]
    out.append(insert("tb_denuncias", ["BN_CODASS", "BN_CODASSDEN", "BC_MOTIVO",
                                       "BC_OBSERVACAO", "BD_NODIA", "BD_DATDEN", "BC_LIBERA"],
                      complaints))
    sys.stdout.write("\n".join(out))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "photos":
        photos(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "sql":
        sql(sys.argv[2], sys.argv[3])
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
