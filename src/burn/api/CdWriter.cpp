#include "burn/api/CdWriter.h"
