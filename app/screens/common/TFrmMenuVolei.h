/*
 * Declares the volleyball variant of SportMenu, which adds only a constructor.
 */
#pragma once

#include "SportMenu.h"

class TFrmMenuVolei : public SportMenu {
    Q_OBJECT
public:
    explicit TFrmMenuVolei(Screen* opener);
};
