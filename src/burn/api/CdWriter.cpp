#include "CdWriter.h"
