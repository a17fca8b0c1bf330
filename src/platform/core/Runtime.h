#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

/// The one owner of the process's state. What the static façades keep between calls (Input,
/// Screen, Application, Prefs, DataDirectory, DeviceClock, Clipboard, UrlOpener, FolderOpener,
/// SettingsFile, ScoreTable, Random::Shared, PhysicsLayers, and the game's own) lives in the
/// current Runtime, each façade's part in a record of its own type that the Runtime makes,
/// value-initialised, on first use and destroys with itself, the last made first.
///
/// The app makes one first thing in main(), and every test fixture makes its own: a Runtime is
/// the current one from when it is made until it goes, and then the one before it is current
/// again. A fixture thus starts clean by construction and leaves nothing behind. Code that runs
/// while no Runtime was made (a test without a fixture) gets the process's own, made on first use.
/// Runtimes are made and destroyed on the frame thread, one inside the other's lifetime; other
/// threads may read the current one.
class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The current runtime.
    static Runtime& Current();

    /// How many log messages were written before this runtime was made (none for the process's
    /// own): Log::Entries() begins there.
    std::size_t LogStart() const { return logStart_; }

    /// This runtime's record of type T, made on first use.
    template <typename T>
    T& Get() {
        const std::size_t slot = SlotOf<T>();
        Record* record = records_[slot].load(std::memory_order_acquire);
        if (!record) record = &Make(slot, [] { return std::unique_ptr<Record>(new Held<T>()); });
        return static_cast<Held<T>*>(record)->value;
    }

private:
    struct Record {
        virtual ~Record() = default;
    };
    template <typename T>
    struct Held final : Record {
        Held() : value() {}
        T value;
    };
    /// More kinds of record than the engine and the game keep.
    static constexpr std::size_t kMaxRecords = 64;

    /// Each record type's slot, the same in every runtime.
    template <typename T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NewSlot();
        return slot;
    }
    static std::size_t NewSlot();
    Record& Make(std::size_t slot, std::unique_ptr<Record> (*make)());

    std::array<std::atomic<Record*>, kMaxRecords> records_{};
    std::vector<std::size_t> madeOrder_;
    std::mutex making_;
    Runtime* previous_ = nullptr;
    std::size_t logStart_ = 0;
};

}  // namespace platform
