// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CRecordListBox;

// Screen readers see the record list as a table: one row per record (selected when the
// record is selected, its delivery status as description), one cell per field (the value,
// with the field's name as description and column header), and a first cell with the
// status. Rows and cells are made when asked for, so a long list costs nothing until read.
void InstallRecordListAccessibility();

// What the list tells screen readers as it changes.
void NotifyRecordListReset(CRecordListBox* list);
void NotifyRecordFocused(CRecordListBox* list, int row);
void NotifyRecordSelectionChanged(CRecordListBox* list, int row);
