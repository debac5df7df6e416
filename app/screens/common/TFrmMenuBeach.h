/*
 * Declares the beach tennis menu, which adds only a constructor.
 */
#pragma once

#include "SportMenu.h"

class TFrmMenuBeach : public SportMenu {
    Q_OBJECT
public:
    explicit TFrmMenuBeach(Screen* opener);
};
