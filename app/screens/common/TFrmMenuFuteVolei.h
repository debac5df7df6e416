/*
 * Declares the FuteVolei menu, which adds only a constructor.
 */
#pragma once

#include "SportMenu.h"

class TFrmMenuFuteVolei : public SportMenu {
    Q_OBJECT
public:
    explicit TFrmMenuFuteVolei(Screen* opener);
};
