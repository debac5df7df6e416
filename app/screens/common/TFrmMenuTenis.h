/*
 * Declares the tennis variant of SportMenu, which adds only a constructor.
 */
#pragma once

#include "SportMenu.h"

class TFrmMenuTenis : public SportMenu {
    Q_OBJECT
public:
    explicit TFrmMenuTenis(Screen* opener);
};
