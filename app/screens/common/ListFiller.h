#pragma once

#include <functional>

class BoundList;
class ListRow;
class Screen;

// Fills a long list a batch at a time: the rows of the first screenful at once, so the list
// shows as soon as they are drawn, and the others on the next turns of the event loop, so the
// screen answers the member's touch while they are made. Each later batch waits for the paint
// the rows before it asked for (Screen::startAfterPaint: a closed screen gets none), so the
// first screenful is painted before any later row is made; starting again drops what an
// earlier start had left.
class ListFiller {
public:
    using FillRow = std::function<void(ListRow* row, int index)>;
    // Called before the rows [from, to) are made, as one batch (to read ahead what they need),
    // or once they are made, before the list shows them (to finish what was started before).
    using PrepareRows = std::function<void(int from, int to)>;

    ListFiller(Screen* screen, BoundList* list) : screen_(screen), list_(list) {}

    // Clears the list and adds `count` rows, each filled by `fillRow`; `done` runs after the
    // last one; `prepare`, when given, before each batch, and `made` after each batch's rows.
    void start(int count, FillRow fillRow, std::function<void()> done = nullptr,
               PrepareRows prepare = nullptr, PrepareRows made = nullptr);
    // Drops the rows not added yet (the list is about to be filled anew).
    void stop();
    // Rows still to be added.
    bool pending() const { return next_ < count_; }

    // Rows of the first batch: the rows the list shows at once.
    int firstBatch() const;
    static constexpr int LaterBatch = 16;

private:
    void addRows(int upTo);
    void scheduleNext(int generation);

    Screen* screen_;
    BoundList* list_;
    FillRow fillRow_;
    PrepareRows prepare_;
    PrepareRows made_;
    std::function<void()> done_;
    int count_ = 0;
    int next_ = 0;
    int generation_ = 0;
};
