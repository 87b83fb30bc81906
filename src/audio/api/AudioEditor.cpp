#include "audio/api/AudioEditor.h"
