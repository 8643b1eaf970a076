#include "board/line_type.h"

// line_type carries data only; this unit keeps one source per behaviour.
