#include "framework/rtl/Exception.h"
