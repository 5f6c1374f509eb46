#pragma once

namespace veredan {

class DocumentPages;

// Lays out the page of every tab in tab order as a hide pass (the state's
// bPageRelayout set meanwhile): each copy's controls are measured and the
// scroll range computed, none is left shown. The page to show is laid out
// afterwards by selecting its tab.
void LayOutEveryTab(DocumentPages& pages);

}  // namespace veredan
