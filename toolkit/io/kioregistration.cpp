/*
 * Connects the io classes to the object model by offering a create function for each class id,
 * then installs the reference hooks of the plug-in registry. Making an object by id, as
 * KFbxImageConverter::Create does, depends on the offer made here, so this has to run before such
 * calls.
 */
#include "io/kioregistration.h"

#include "core/model/kfbxclassregistry.h"
#include "io/plugins/kfbxexporter.h"
#include "io/images/kfbximageconverter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxio.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/options/kfbxstreamoptions.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "io/options/kfbxstreamoptionsformats.h"

namespace zevude_2006_11_1 {

void RegisterIOSubsystem() {
  // Each id must be paired with the function of its own class. KFbxImageConverter::Create, for
  // one, casts the manager's object with an unchecked static_cast, so a wrong pairing would give
  // it an object of another type.
  OfferFbxClassCreateFunction(eFbxClassIO, &KFbxIO::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassImporter, &KFbxImporter::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassExporter, &KFbxExporter::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassImageConverter, &KFbxImageConverter::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptions, &KFbxStreamOptions::CreateInstance);
  // The reader and writer options of a format are separate classes with separate ids, so a new
  // format needs an offer for each of them.
  OfferFbxClassCreateFunction(eFbxClassStreamOptionsFbxReader,
                              &KFbxStreamOptionsFbxReader::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptionsFbxWriter,
                              &KFbxStreamOptionsFbxWriter::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptionsMotionReader,
                              &KFbxStreamOptionsMotionReader::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptionsMotionWriter,
                              &KFbxStreamOptionsMotionWriter::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptions3dsReader,
                              &KFbxStreamOptions3dsReader::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptions3dsWriter,
                              &KFbxStreamOptions3dsWriter::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptionsDxfReader,
                              &KFbxStreamOptionsDxfReader::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptionsDxfWriter,
                              &KFbxStreamOptionsDxfWriter::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptionsObjReader,
                              &KFbxStreamOptionsObjReader::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptionsObjWriter,
                              &KFbxStreamOptionsObjWriter::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptionsColladaReader,
                              &KFbxStreamOptionsColladaReader::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptionsColladaWriter,
                              &KFbxStreamOptionsColladaWriter::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptionsGltfWriter,
                              &KFbxStreamOptionsGltfWriter::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassStreamOptionsGltfReader,
                              &KFbxStreamOptionsGltfReader::CreateInstance);
  // Like the create functions, hooks installed before (a test's) stay.
  if (!GetFbxIOPluginRegistryAddRef() && !GetFbxIOPluginRegistryRelease()) {
    // Both hooks are set together, and only when neither is present. If just one had been
    // installed before, both stay as they are, so that an AddRef from one owner is not paired with
    // a Release from another.
    SetFbxIOPluginRegistryHooks(&KFbxIOPluginRegistry::AddRef, &KFbxIOPluginRegistry::Release);
  }
}

}  // namespace zevude_2006_11_1
