#include "resources/embedded_images.h"

// No images are embedded yet.
void RegisterEmbeddedImages(ImageRegistry&) {}
