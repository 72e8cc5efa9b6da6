// coroutine: shows a panel for the first 4 s of a level (scaled, so a pause keeps it longer).
#pragma once

#include "platform/core/Component.h"

class coroutine : public eng::Component {
    CONVOY_COMPONENT(coroutine)
public:
    eng::Ref<eng::GameObject> panel;

private:
    void onStart() override;
    eng::Routine show();
};
