/*
 * Writes one line into the current page: "<!-- ", the product name, " Version ", the version text,
 * then " -->".
 */
#include "engine/pages/product_comment.h"

#include "engine/interfaces/product.h"

namespace quorvane::engine {

void WriteProductComment(RunContext& run) {
    PageWriter& page = run.page;
    page.Write("<!-- ");
    page.Write(kProductName);
    page.Write(" Version ");
    page.Write(kVersionText);
    page.WriteLine(" -->");
}

} // namespace quorvane::engine
