#include "masters/masters.h"
