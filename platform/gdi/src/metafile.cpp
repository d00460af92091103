#include "internal.h"
namespace gdi {
void notifyObjectDeleted(const Object*) {}
}
