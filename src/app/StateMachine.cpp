#include "app/StateMachine.h"
