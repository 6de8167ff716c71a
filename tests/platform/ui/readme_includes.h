#pragma once
// What the README's examples use.

#include "platform/db/connection.h"
#include "platform/ui/codename.h"
#include "platform/ui/combobox.h"
#include "platform/ui/form.h"
#include "platform/ui/items.h"
#include "platform/ui/layout.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/states.h"

#include <QLineEdit>
#include <QPushButton>
