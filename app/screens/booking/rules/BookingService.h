#pragma once

#include "BookingOutcome.h"
#include "BookingRules.h"
#include "BookingTransaction.h"
#include "session/SessionState.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Query;
class TDM;

// The slot a booking operation acts on, as the day schedule listed it.
struct BookingSlot {
    std::optional<int> codRes; // BN_CODRES; empty when the slot had no booking row
    int codQua = 0;            // BN_CODQUA
    int codHor = 0;            // BN_CODHOR
    int horario = 0;           // BN_HORARIO
};

enum class TennisMode { NewBooking, ChangeOpponent };

struct TennisBookingRequest {
    BookingSlot slot;
    QDate dataReserva;
    Sport modalidade = Sport::Tenis;
    int member = 0;       // CodUsuario, owner of the booking
    int opponent = 0;     // the tapped member
    QString dataServidor; // server clock "YYYY-MM-DD HH:MM:SS", freshly refreshed
    TennisMode mode = TennisMode::NewBooking;
};

struct GroupAddRequest {
    BookingSlot slot;
    QDate dataReserva;
    Sport modalidade = Sport::BeachTenis;
    BookingRules::GroupPlayer player; // the member being added (code, name, photo)
    QString dataServidor;
};

struct GroupResult {
    BookingOutcome outcome = BookingOutcome::UpdateFailed;
    // The slot's players as read under the lock (after the change on success); empty when they
    // could not be read.
    BookingRules::GroupPlayers players;
    std::optional<int> codRes; // the booking row after the operation
};

// An alert lookup: the member's alert on a slot, if any.
struct AlertLookup {
    bool ok = false;
    std::optional<qint64> codAvi;
};

// One alert holder of a slot, in BN_CODAVI order.
struct AlertHolder {
    qint64 codAvi = 0;
    int member = 0;
    QString name;
    QString email;
};

// Whether the booking code reads everything that decides a write again as it takes the schedule
// lock. Always, but for the race test that shows what goes wrong without it.
enum class RecheckUnderLock { Yes, No };

// The booking code of the five sports, without any widget. What decides a write (the member's and
// the opponent's bookings of the day, complaints, open challenges, weekly counts, the slot as it
// is now) is read by one statement before the schedule lock, outside any transaction, so that a
// refusal takes no lock at all. With it comes the sum of the numbers the database keeps of all
// that (they grow with every write of a booking, challenge, complaint or court). Then the write's
// transaction takes the lock with a statement that reads that sum alone, as it is once the lock
// is held: the same sum means that nothing read before was written since, and the write and the
// commit follow; another sum reads it all again under the lock first. The lock is held for three
// round trips (the lock with the re-check, the write, the commit) when nothing was written
// meanwhile, and every refusal and error after it rolls back.
class BookingService {
public:
    explicit BookingService(TDM& dm, RecheckUnderLock recheck = RecheckUnderLock::Yes);

    // Tennis booking or change of opponent (the rules in order, then the write).
    [[nodiscard]] BookingOutcome bookTennis(const TennisBookingRequest& request);
    // Adds a player to a group slot (insert of the slot's row, or update of the existing one).
    [[nodiscard]] GroupResult addGroupPlayer(const GroupAddRequest& request);
    // Deletes a tennis booking.
    [[nodiscard]] BookingOutcome cancelTennis(int codRes);
    // Removes the member from a group booking; later players move up with their own times.
    [[nodiscard]] GroupResult leaveGroup(const BookingSlot& slot, const QDate& dataReserva,
                                         int member);

    // The member's complaints (QueryExisteDenuncia); nullopt on a database error.
    [[nodiscard]] std::optional<qint64> complaints(int member);

    // The players of a booking by its code (QueryAlteraAdversarios); nullopt on error.
    [[nodiscard]] std::optional<BookingRules::GroupPlayers> playersOf(int codRes);

    // Member search into QueryUsuarios: by number when the text converts to an integer other
    // than 0, otherwise by name (at most 50, names starting with the text first).
    [[nodiscard]] bool searchMembers(const QString& text);

    // Alerts.
    [[nodiscard]] AlertLookup ownAlert(int member, const QDate& day, int codQua, int codHor);
    [[nodiscard]] bool addAlert(int member, const QDate& day, int codQua, int codHor);
    [[nodiscard]] bool removeAlert(qint64 codAvi);
    [[nodiscard]] std::optional<QVector<AlertHolder>> alertsOf(int codQua, int codHor,
                                                               const QDate& day);

    // Server clock through this data module's QueryHoraAtual; empty on failure.
    QString readServerClock();

private:
    struct StoredBooking {
        std::optional<int> codRes;
        BookingRules::GroupPlayers players;
    };
    // What decides a write, as one read of QueryConfereReserva found it.
    struct Facts {
        qint64 memberDay = 0;   // the member's bookings of the sport that day
        qint64 opponentDay = 0; // the tennis opponent's
        qint64 challenges = 0;  // open challenges of either tennis player that day
        qint64 complaints = 0;  // of the opponent (tennis) or the member added (group)
        qint64 memberWeek = 0;  // games of the week window
        qint64 opponentWeek = 0;
        qint64 slotChallenges = 0; // challenges holding the tennis slot that day
        StoredBooking slot;        // the slot's booking row as it is
        // The sum of the numbers the database keeps of what decides the write (VERSAO); none
        // for a check that reads the slot alone.
        std::optional<qint64> version;
    };
    enum class Reading { BeforeTheLock, AsTheLock };
    using Check = BookingTransaction::Check;
    // What ends an operation before it writes (a refusal or a read that failed); nothing when
    // the rule lets it go on.
    using Refusal = std::optional<BookingOutcome>;

    // Runs `statement` of QueryConfereReserva (bound by `bind`) before the lock, or as the lock
    // itself. As the lock, when `numbers` (the statement's VERSAO alone) is given and `out`
    // holds what was read before the lock, the lock is taken with `numbers`: an equal VERSAO
    // leaves `out` as it is, any other reads `statement` again under the lock. A missing lock
    // row, a lock wait that ran out and a lost server are LockFailed.
    [[nodiscard]] Check readFacts(const QString& statement, const QString& numbers,
                                  const std::function<void(Query&)>& bind, Reading reading,
                                  Facts& out);
    // What a check that did not come back ends the operation with: the lock's failure, or
    // `unreadable` for a read that failed; nothing when the facts were read.
    [[nodiscard]] static Refusal refusalOf(Check check, BookingOutcome unreadable);
    // The lock alone (QueryBloqueio), with its row.
    [[nodiscard]] bool lock();

    // The rules of a booking in order, on what was read.
    [[nodiscard]] static Refusal tennisRefusal(const TennisBookingRequest& r, const Facts& facts);
    [[nodiscard]] static Refusal groupRefusal(const Facts& facts);
    [[nodiscard]] static Refusal leaveRefusal(const Facts& facts, int member);

    // The writes; the caller commits.
    [[nodiscard]] bool insertTennis(const TennisBookingRequest& r, const QString& timeText);
    [[nodiscard]] bool writeOpponent(int codRes, int opponent);
    [[nodiscard]] bool insertGroup(const GroupAddRequest& r,
                                   const BookingRules::GroupPlayer& first);
    [[nodiscard]] bool writePlayers(int codRes, const BookingRules::GroupPlayers& players);

    TDM& dm_;
    RecheckUnderLock recheck_;
};
