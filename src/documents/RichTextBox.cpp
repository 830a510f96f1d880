#include "RichTextBox.h"
