// The test programs ask the disk to keep nothing: fsync and fdatasync only
// check their descriptor, as the file-call seam of a test would. No test can
// tell whether data reached the disk, while the thousands of files the tests
// write, each flushed twice by the staged write (its data before it takes
// its target's place, its folder after), would keep the suite waiting for
// the disk for minutes. The order of the flushes and their failures are
// tested through the seam itself (KFileCalls); zevude-convert and every
// other program built on the toolkit flush for real.
#include <fcntl.h>

extern "C" int fsync(int pFile) { return fcntl(pFile, F_GETFD) == -1 ? -1 : 0; }
extern "C" int fdatasync(int pFile) { return fsync(pFile); }
