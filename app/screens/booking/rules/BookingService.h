#pragma once

#include "BookingOutcome.h"
#include "BookingRules.h"
#include "session/SessionState.h"

#include <QDate>
#include <QString>
#include <optional>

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

// The booking code of the five sports, without any widget: every write of tb_reservas runs in one
// transaction that starts just before the schedule lock (QueryBloqueio), commits right after the
// write and rolls back at every refusal and error. Under the lock the slot's booking is read again
// before writing, so a slot never gets a second booking row and the players written back are the
// ones stored now, not the ones a screen listed earlier.
class BookingService {
public:
    explicit BookingService(TDM& dm);

    // Tennis booking or change of opponent (the rules in order, then the write).
    [[nodiscard]] BookingOutcome bookTennis(const TennisBookingRequest& request);
    // Adds a player to a group slot (insert of the slot's row, or update of the existing one).
    [[nodiscard]] GroupResult addGroupPlayer(const GroupAddRequest& request);
    // Deletes a tennis booking.
    [[nodiscard]] BookingOutcome cancelTennis(int codRes);
    // Removes the member from a group booking; later players move up with their own times.
    [[nodiscard]] GroupResult leaveGroup(const BookingSlot& slot, const QDate& dataReserva,
                                         int member);

    // Weekly count of a member (bookings of the sport from the window start up to the booking
    // day, as player 1 and then as player 2-4; the second count only while the first is under
    // the limit); nullopt on a database error.
    [[nodiscard]] std::optional<qint64>
    weeklyCount(Sport modalidade, int member, const QDate& windowStart, const QDate& dataReserva);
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
    enum class SlotRead { Ok, Failed };
    struct StoredBooking {
        std::optional<int> codRes;
        BookingRules::GroupPlayers players;
        bool challenge = false; // a tennis challenge holds the slot that day
    };
    // What ends an operation before it writes (a refusal or a read that failed); nothing when
    // the rule lets it go on.
    using Refusal = std::optional<BookingOutcome>;

    [[nodiscard]] bool lock();
    [[nodiscard]] SlotRead readSlotBooking(const BookingSlot& slot, const QDate& day,
                                           StoredBooking& out);

    // The rules of a booking in order, under the lock.
    [[nodiscard]] Refusal tennisRefusal(const TennisBookingRequest& r, bool evening);
    [[nodiscard]] Refusal groupRefusal(const GroupAddRequest& r, bool evening);
    // One booking of the sport a day: `whenBooked` for a member who has one.
    [[nodiscard]] Refusal dayRefusal(int member, const QDate& day, Sport modalidade,
                                     BookingOutcome whenBooked);
    [[nodiscard]] Refusal challengeRefusal(const QDate& day, int member1, int member2);
    [[nodiscard]] Refusal complaintRefusal(int member);
    // The weekly limit, where the booking day's week has a window: `whenReached` at the limit.
    [[nodiscard]] Refusal weeklyRefusal(Sport modalidade, int member, const QDate& day,
                                        BookingOutcome whenReached);

    // The writes; the caller commits.
    [[nodiscard]] bool insertTennis(const TennisBookingRequest& r, const QString& timeText);
    [[nodiscard]] bool writeOpponent(int codRes, int opponent);
    [[nodiscard]] bool insertGroup(const GroupAddRequest& r,
                                   const BookingRules::GroupPlayer& first);
    [[nodiscard]] bool writePlayers(int codRes, const BookingRules::GroupPlayers& players);

    TDM& dm_;
};
