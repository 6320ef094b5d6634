/*
 * Keeps the program's one module object and a linked stack of pending screens whose nodes belong
 * to the callers. init() must run before the list methods, since they enter the critical section
 * it creates. A node is pushed under the calling thread's id and leaves by a take on that thread
 * or by its address.
 */
#include "ui/app_module.h"

namespace {

constinit AppModule theModule;

}  // namespace

AppModule& appModule() {
    return theModule;
}

void AppModule::init(HINSTANCE instance) {
    instanceHandle = instance;
    resourceHandle = instance;
    creationList = nullptr;
    // A repeated init() keeps the existing critical section instead of initialising it twice.
    if (!lockReady) {
        InitializeCriticalSection(&lock);
        lockReady = true;
    }
}

void AppModule::term() {
    if (lockReady) {
        DeleteCriticalSection(&lock);
        lockReady = false;
    }
    creationList = nullptr;
    instanceHandle = nullptr;
    resourceHandle = nullptr;
}

void AppModule::addCreationData(ScreenDialog* screen, CreationData* entry) {
    EnterCriticalSection(&lock);
    entry->screen = screen;
    entry->threadId = GetCurrentThreadId();
    entry->next = creationList;
    creationList = entry;
    LeaveCriticalSection(&lock);
}

ScreenDialog* AppModule::takeCreationData() {
    EnterCriticalSection(&lock);
    ScreenDialog* screen = nullptr;
    DWORD thread = GetCurrentThreadId();
    // Walking by link address treats the head like any other node. If thread 1 adds A, thread 2
    // adds B and thread 1 adds C, the list is C, B, A, and thread 1 takes C, then A.
    for (CreationData** link = &creationList; *link; link = &(*link)->next) {
        if ((*link)->threadId == thread) {
            screen = (*link)->screen;
            *link = (*link)->next;
            break;
        }
    }
    LeaveCriticalSection(&lock);
    return screen;
}

void AppModule::removeCreationData(CreationData* entry) {
    EnterCriticalSection(&lock);
    for (CreationData** link = &creationList; *link; link = &(*link)->next) {
        if (*link == entry) {
            *link = entry->next;
            break;
        }
    }
    LeaveCriticalSection(&lock);
}
