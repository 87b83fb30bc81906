#include "AudioEditor.h"
