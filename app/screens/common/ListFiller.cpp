#include "ListFiller.h"

#include "BoundList.h"
#include "PhoneWindow.h"
#include "Screen.h"
#include "TopBar.h"

#include <algorithm>
#include <utility>

int ListFiller::firstBatch() const {
    // A list not laid out yet (its screen not shown) is taken as tall as the phone's content.
    const int rowHeight = std::max(1, list_->rowHeight());
    int height = std::max(list_->height(), list_->viewport()->height());
    if (height < rowHeight) {
        height = PhoneWindow::Height - TopBar::Height;
    }
    return (height + rowHeight - 1) / rowHeight;
}

ListFiller::~ListFiller() {
    if (unfinishedFirst_ >= 0 && listAlive_ != nullptr) {
        listAlive_->runBeforeRowsPaint(nullptr);
    }
}

void ListFiller::start(int count, FillRow fillRow, std::function<void()> done, PrepareRows prepare,
                       PrepareRows made) {
    finishBatch();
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
    finishBatch();
    ++generation_;
    count_ = 0;
    next_ = 0;
}

void ListFiller::addRows(int upTo) {
    finishBatch();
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
    list_->endUpdate();
    if (!made_) {
        if (next_ >= count_ && done_) {
            done_();
        }
        return;
    }
    // The rows are laid out and shown by the events their adding posted; the batch is finished
    // after those and before the paint, or by the first of its rows to paint if that comes
    // sooner (a paint the window is made to do at once).
    unfinishedFirst_ = first;
    unfinishedLast_ = last;
    const int generation = generation_;
    screen_->startBeforePaint([this, generation] {
        if (generation == generation_) {
            finishBatch();
        }
    });
    list_->runBeforeRowsPaint([this] { finishBatch(); });
}

void ListFiller::finishBatch() {
    if (unfinishedFirst_ < 0) {
        return;
    }
    const int first = std::exchange(unfinishedFirst_, -1);
    const int last = std::exchange(unfinishedLast_, -1);
    list_->runBeforeRowsPaint(nullptr);
    made_(first, last);
    if (next_ >= count_ && done_) {
        done_();
    }
}

void ListFiller::scheduleNext(int generation) {
    if (next_ >= count_) {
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
