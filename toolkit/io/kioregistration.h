#ifndef ZEVUDE_IO_KIOREGISTRATION_H
#define ZEVUDE_IO_KIOREGISTRATION_H

namespace zevude_2006_11_1 {

// The import and export framework's registration: offers the create
// functions of KFbxIO, the importer, the exporter and every option set to the
// classes that have none yet, and installs the format registry's AddRef and
// Release as the SDK manager's hooks unless hooks are installed already. Run by RegisterToolkitSubsystems before
// the first manager counts the registry up; running it again changes nothing.
void RegisterIOSubsystem();

}  // namespace zevude_2006_11_1

#endif
