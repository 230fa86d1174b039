/*
 * Lets callers save or read without including the change log's header.
 */
#pragma once
void SaveThing();
void ReadThing();
