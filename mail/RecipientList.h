// RecipientList.h - the envelope recipients of one send: owned copies in order, with a cursor.
#pragma once

struct RecipientNode;

struct RecipientList {
    RecipientNode* head;
    RecipientNode* tail;
    RecipientNode* cursor;
};

// Null when out of memory. Delete frees the copies.
RecipientList* NewRecipientList(void);
void DeleteRecipientList(RecipientList** list);
// Copies the address; 1 on success.
int AddRecipient(RecipientList* list, const char* address);
// The first or next address, null after the last.
const char* FirstRecipient(RecipientList* list);
const char* NextRecipient(RecipientList* list);
