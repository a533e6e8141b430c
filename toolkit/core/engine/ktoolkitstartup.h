#ifndef ZEVUDE_CORE_KTOOLKITSTARTUP_H
#define ZEVUDE_CORE_KTOOLKITSTARTUP_H

namespace zevude_2006_11_1 {

// Counts users of the toolkit's services. The first call starts the object
// system (plug handle table), the memory-pool list and the global world.
void KToolkitStartup();
// Counts one user less; the last one releases the global world, destroys the
// memory pools and stops the object system. Without a matching start-up it
// does nothing.
void KToolkitShutdown();

}  // namespace zevude_2006_11_1

#endif
