#pragma once

class QTreeView;

// How the device trees open: every group, and each device whose channel rows are already made (a device
// still to fetch its rows stays folded, so opening the tree makes none).
void ExpandMadeRows(QTreeView* view);
