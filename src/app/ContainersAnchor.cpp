// The game's generic containers are header-only; this unit checks they compile on their own.
#include "app/CSDictionary.h"
#include "app/ClassInstance.h"
#include "app/Delegate.h"
#include "app/StackList.h"
#include "app/StateMachine.h"
