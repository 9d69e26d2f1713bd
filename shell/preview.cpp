// The preview: our picture in a child of the host's window.
#include "shell/preview.h"

#include "platform/platform.h"
#include "resources/resource_ids.h"
#include "shell/resource_picture.h"

namespace shell {

const char kPreviewFailureText[] = "Cannot creat window!";
const char kPreviewFailureCaption[] = "ERROR";

int runPreview(std::uint32_t parentWindow) {
  // The picture built into the program where it carries one (the Windows
  // build's bitmap resource), else our picture file; a missing picture
  // paints nothing.
  RgbPicture picture;
  if (!platform::builtInPicture(IDB_PREVIEW_PICTURE, picture)) loadResourcePicture(kPreviewPictureFile, picture);
  if (!platform::showPictureInForeignWindow(parentWindow, picture, "PreviewWindow")) {
    platform::showMessageBox(kPreviewFailureText, kPreviewFailureCaption);
    return 0;
  }
  return 1;
}

}  // namespace shell
