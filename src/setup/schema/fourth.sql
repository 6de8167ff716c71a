-- F<n>.sdb: the company's fourth file. The program opens it at company selection and reads nothing
-- from it; other programs of the suite keep their tables here.
PRAGMA user_version = 3;
