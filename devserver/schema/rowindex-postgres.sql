-- New phonebook row indexes: every select of the view takes the next value of the sequence.
create sequence qdbookrowseq;
create view qdbookrowprog as select nextval('qdbookrowseq') as nextval;
