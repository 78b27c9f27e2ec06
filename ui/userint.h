#pragma once
// The program's user-interface platform: one include for all of it.

#include "ui/attributes.h"
#include "ui/combo.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/graph.h"
#include "ui/list_view.h"
#include "ui/panels.h"
#include "ui/picture.h"
#include "ui/tables.h"
#include "ui/utility.h"
