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
// still repaints, moves and answers.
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
    // One call handed to the worker: run(work) on its thread, then done is signalled.
    struct Job {
        void (*run)(void* work);
        void* work;
        HANDLE done;
    };

    static DWORD WINAPI WorkerMain(void* self);
    template <typename Call> auto OnWorker(Call call) -> decltype(call());
    HANDLE TakeDoneEvent();
    void ReturnDoneEvent(HANDLE done);

    FileSystem& files_;
    ThreadRedirection callerRedirection_;
    CRITICAL_SECTION lock_; // guards queue_, doneEvents_ and stopping_
    std::deque<Job*> queue_;
    std::vector<HANDLE> doneEvents_; // auto-reset events of no call at present
    bool stopping_ = false;
    HANDLE wake_ = nullptr; // semaphore: one count for each job queued, and one to stop
    HANDLE thread_ = nullptr;
};

} // namespace ombrix::win32
