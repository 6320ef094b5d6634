// What a person sees drawn into a window, kept by windows that ask for it: the texts, icons
// and check boxes drawn through its device contexts, and the opaque fills that hide what was
// drawn before them. Owner-drawn list rows keep it so that automation can say what a row
// shows, which the list itself never knows.
#pragma once

#include <memory>
#include <string>

#include "platform/gdi.h"

namespace platform::gdi {

struct DrawnItem {
    enum class Kind { Text, Icon, CheckBox };
    Kind kind = Kind::Text;
    RECT rect{};  // in the window's client coordinates
    std::u16string text;
    int resourceId = 0;  // an icon's resource number; 0 when it came from elsewhere
    bool checked = false;
};

class DrawnItemSink {
  public:
    virtual void drawn(const DrawnItem& item) = 0;
    // Everything wholly inside `rect` is painted over.
    virtual void covered(const RECT& rect) = 0;

  protected:
    ~DrawnItemSink() = default;
};

struct DeviceContext;
// Hands what a GDI call drew on to the sink of the context's window, when it has one.
void noteDrawn(const DeviceContext& dc, DrawnItem item);
void noteCovered(const DeviceContext& dc, const RECT& rect);

}  // namespace platform::gdi
