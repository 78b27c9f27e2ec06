#include "link/status_text.h"

FixedText<72> szStatus;
