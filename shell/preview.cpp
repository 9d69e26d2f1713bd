// The preview: our picture in a child of the host's window.
#include "shell/preview.h"

#include "platform/platform.h"
#include "shell/resource_picture.h"

namespace shell {

const char kPreviewFailureText[] = "Cannot creat window!";
const char kPreviewFailureCaption[] = "ERROR";

int runPreview(std::uint32_t parentWindow) {
  RgbPicture picture;
  loadResourcePicture(kPreviewPictureFile, picture);  // a missing picture paints nothing
  if (!platform::showPictureInForeignWindow(parentWindow, picture, "PreviewWindow")) {
    platform::showMessageBox(kPreviewFailureText, kPreviewFailureCaption);
    return 0;
  }
  return 1;
}

}  // namespace shell
