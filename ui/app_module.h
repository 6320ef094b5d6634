// The process-wide object of the screen framework: the instance handles and the list of
// screens registered for a dialog that is about to be created.
#pragma once

#include "platform/kernel.h"

class ScreenDialog;

// A screen waiting for its dialog's first message, and the thread that will create it.
struct CreationData {
    ScreenDialog* screen;
    DWORD threadId;
    CreationData* next;
};

class AppModule {
  public:
    constexpr AppModule() = default;

    void init(HINSTANCE instance);
    void term();

    HINSTANCE instance() const { return instanceHandle; }
    HINSTANCE resourceInstance() const { return resourceHandle; }

    // Registers `screen` for the next dialog the current thread creates; `entry` is the
    // screen's own storage for it.
    void addCreationData(ScreenDialog* screen, CreationData* entry);
    // Takes the newest entry registered on the current thread; null when there is none.
    ScreenDialog* takeCreationData();
    // Drops `entry` if it is still registered (its dialog was never created).
    void removeCreationData(CreationData* entry);

  private:
    HINSTANCE instanceHandle = nullptr;
    HINSTANCE resourceHandle = nullptr;
    CRITICAL_SECTION lock{};
    bool lockReady = false;
    CreationData* creationList = nullptr;
};

// The program's one module object; constant-initialised, set up by init().
AppModule& appModule();
