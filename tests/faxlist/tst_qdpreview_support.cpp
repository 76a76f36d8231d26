#include "tst_qdpreview_support.h"
