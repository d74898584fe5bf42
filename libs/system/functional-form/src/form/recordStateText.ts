import { LOAD_ERROR_MESSAGE, type RecordStatus } from '@mfe/functional-runtime';

/** What a record screen says in place of its form while the record is not there. */
export const RECORD_STATE_TEXT: Record<Exclude<RecordStatus, 'ready'>, string> = {
  loading: 'Carregando registro…',
  'not-found': 'Registro não encontrado',
  offline: 'Sem conexão',
  forbidden: 'Sem permissão para ver este registro',
  error: LOAD_ERROR_MESSAGE,
};
