/*
 * Declares the Paddle menu, which adds only a constructor.
 */
#pragma once

#include "SportMenu.h"

class TFrmMenuPaddle : public SportMenu {
    Q_OBJECT
public:
    explicit TFrmMenuPaddle(Screen* opener);
};
