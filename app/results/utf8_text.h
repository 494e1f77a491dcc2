// Text from a deck (title, comments, names) carried into JSON, HTML and workbooks, which
// hold only UTF-8: the records layer's conversion (records/utf8_text.h), which the
// library's results reader uses for the nuclide names too.
#pragma once

#include "records/utf8_text.h"

namespace kem::app {

using records::is_utf8;
using records::utf8_text;

}  // namespace kem::app
