/* Tables, keys and generators of TAVU.FDB. */
CREATE GENERATOR SEQ_TB_EMPRESA;
