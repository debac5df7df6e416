#pragma once

#include "core/FileSystem.h"
#include "win32/ThreadRedirection.h"
#include "win32/WindowsHeaders.h"

#include <deque>
#include <vector>

namespace ombrix::win32 {

// Another file system's calls, each made on one long-lived thread of its own while the calling
// thread waits with its windows working: messages that come meanwhile are dispatched, so a window
// whose thread is inside a slow file call (one removal that takes a second on a loaded machine)
// still repaints, moves and answers. The caller looks for the call's end for a moment before it
// waits through the system, and the worker for the next call, as long as that pays: the round
// trips of a wait at every call made a 20,000-file removal under Wine take a fifth longer.
//
// What the calls depend on of the calling thread goes with them: SetRedirection sets the
// worker's redirection, and the calling thread's too, which still starts programs and loads
// libraries and fonts by path; ImpersonateOnWorker has the worker act for the user the calling
// thread acts for.
//
// Calls are made one at a time, in the order they come. A call made while another one waits (by
// a message handler run meanwhile) follows that one on the worker. Without its thread (the
// system would not start one) every call is made on the calling thread.
class WorkerFileSystem final : public FileSystem {
public:
    // files: makes the calls, on the worker thread; it outlives this.
    explicit WorkerFileSystem(FileSystem& files);
    WorkerFileSystem(const WorkerFileSystem&) = delete;
    WorkerFileSystem& operator=(const WorkerFileSystem&) = delete;
    ~WorkerFileSystem() override;

    Result<std::uint32_t> GetAttributes(const std::u16string& path) override;
    Status SetAttributes(const std::u16string& path, std::uint32_t attributes) override;
    Status CopyFile(const std::u16string& from, const std::u16string& to,
                    Overwrite overwrite) override;
    Status DeleteFile(const std::u16string& path) override;
    Status CreateDirectory(const std::u16string& path) override;
    Status CreatePrivateDirectory(const std::u16string& path, FolderAccess access) override;
    Status RemoveDirectory(const std::u16string& path) override;
    Result<std::vector<std::uint8_t>> ReadFileBytes(const std::u16string& path,
                                                    std::size_t maxBytes) override;
    Status WriteFileBytes(const std::u16string& path,
                          std::span<const std::uint8_t> bytes) override;
    Status CreateNewFile(const std::u16string& path, std::span<const std::uint8_t> bytes) override;
    Result<std::u16string> FullPathName(const std::u16string& path) override;
    Status SetCurrentDirectory(const std::u16string& path) override;
    Status ScheduleDeleteAtRestart(const std::u16string& path) override;
    Status ScheduleReplaceAtRestart(const std::u16string& from, const std::u16string& to) override;
    Result<std::u16string> ShortPathName(const std::u16string& path) override;
    Result<std::vector<FolderEntry>> ListFolder(const std::u16string& folder) override;
    Status SetRedirection(Redirection redirection) override;

    // The worker acts for the token's user (ImpersonateLoggedOnUser) until RevertOnWorker.
    Status ImpersonateOnWorker(HANDLE token);
    void RevertOnWorker();

private:
    // One call handed to the worker: run(work) on its thread; state tells how far it is.
    struct Job {
        void (*run)(void* work);
        void* work;
        HANDLE done; // signalled when the call is made, if the caller waits for it (kWaited)
        volatile LONG state;
    };
    static constexpr LONG kQueued = 0;
    static constexpr LONG kMade = 1;
    static constexpr LONG kWaited = 2;

    // Whether looking pays. After a few looks in a row that found nothing (the calls take longer,
    // or the machine is so loaded that the other thread does not run meanwhile and the looking
    // only takes processor time from it) only every 32nd wait looks, to see whether it pays
    // again.
    class Looking {
    public:
        [[nodiscard]] bool Worthwhile() { return misses_ < 4 || ++skipped_ % 32 == 0; }
        void Found(bool found) { misses_ = found ? 0 : misses_ + 1; }

    private:
        unsigned misses_ = 0;
        unsigned skipped_ = 0;
    };

    static DWORD WINAPI WorkerMain(void* self);
    template <typename Call> auto OnWorker(Call call) -> decltype(call());
    Job* TakeJob(bool& stopping);
    [[nodiscard]] bool JobsQueued();
    HANDLE TakeDoneEvent();
    // looked: the caller looked for the call's end before it waited; found: it saw it then.
    void ReturnDoneEvent(HANDLE done, bool looked, bool found);

    FileSystem& files_;
    ThreadRedirection callerRedirection_;
    CRITICAL_SECTION lock_; // guards queue_, doneEvents_, stopping_ and callerLooking_
    std::deque<Job*> queue_;
    std::vector<HANDLE> doneEvents_; // auto-reset events of no call at present
    bool stopping_ = false;
    Looking callerLooking_;
    volatile LONG queued_ = 0;       // queue_.size(), to be looked at without the lock
    volatile LONG workerAsleep_ = 0; // the worker waits for wake_, or is about to
    HANDLE wake_ = nullptr;          // auto-reset: a call was queued, or the worker is to stop
    HANDLE thread_ = nullptr;
};

} // namespace ombrix::win32
