/*
 * Fills a list in batches: start clears it, adds a first screenful at once and leaves the rest to
 * callbacks queued through startAfterPaint, each adding up to LaterBatch rows. next_ is the index
 * of the next row to make and count_ is the end. Both start and stop change generation_, so a
 * callback queued before them returns without touching the list.
 */
#include "ListFiller.h"

#include "BoundList.h"
#include "PhoneWindow.h"
#include "Screen.h"
#include "TopBar.h"

#include <algorithm>

int ListFiller::firstBatch() const {
    // A list not laid out yet (its screen not shown) is taken as tall as the phone's content.
    const int rowHeight = std::max(1, list_->rowHeight());
    int height = std::max(list_->height(), list_->viewport()->height());
    if (height < rowHeight) {
        height = PhoneWindow::Height - TopBar::Height;
    }
    // Rounds up so that a partly visible row counts: a height of 500 with rows of 54 gives 10, not
    // 9.
    return (height + rowHeight - 1) / rowHeight;
}

void ListFiller::start(int count, FillRow fillRow, std::function<void()> done, PrepareRows prepare,
                       PrepareRows made) {
    ++generation_;
    fillRow_ = std::move(fillRow);
    prepare_ = std::move(prepare);
    made_ = std::move(made);
    done_ = std::move(done);
    count_ = count;
    next_ = 0;
    list_->clear();
    addRows(firstBatch());
    scheduleNext(generation_);
}

void ListFiller::stop() {
    ++generation_;
    count_ = 0;
    next_ = 0;
}

void ListFiller::addRows(int upTo) {
    const int last = std::min(count_, upTo);
    if (next_ >= last) {
        return;
    }
    const int first = next_;
    if (prepare_) {
        prepare_(first, last);
    }
    list_->beginUpdate();
    for (; next_ < last; ++next_) {
        fillRow_(list_->addRow(), next_);
    }
    if (made_) {
        made_(first, last);
    }
    list_->endUpdate();
    if (!pending() && done_) {
        done_();
    }
}

void ListFiller::scheduleNext(int generation) {
    if (!pending()) {
        // addRows returns early when there are no rows, so an empty list reports its end here.
        if (count_ == 0 && done_) {
            done_();
        }
        return;
    }
    screen_->startAfterPaint([this, generation] {
        if (generation != generation_) {
            return;
        }
        addRows(next_ + LaterBatch);
        scheduleNext(generation);
    });
}
